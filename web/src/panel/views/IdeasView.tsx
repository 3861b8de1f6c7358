import type { Idea } from '../../shared/types';

export interface IdeasViewProps {
  ideas: Idea[];
  onRefresh: () => Promise<void>;
}

// Stands in until the idea list arrives in its own change.
export function IdeasView({ ideas }: IdeasViewProps) {
  return <div className="view-placeholder ideas-view">想法 ({ideas.length})</div>;
}
