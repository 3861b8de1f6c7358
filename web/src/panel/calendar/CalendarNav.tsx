export interface CalendarNavProps {
  rangeLabel: string;
  weekCount: number;
  onMoveWeeks: (weeks: number) => void;
  onToday: () => void;
  onCycleWeekCount: () => void;
}

export function CalendarNav({ rangeLabel, weekCount, onMoveWeeks, onToday, onCycleWeekCount }: CalendarNavProps) {
  return (
    <div className="calendar-nav">
      <button className="cal-nav-btn" title="切换到上一周" onClick={() => onMoveWeeks(-1)}>
        ❮
      </button>
      <span className="cal-week-label" title="跳转到今天" onClick={onToday}>
        {rangeLabel}
      </span>
      <button className="cal-nav-btn" title="切换到下一周" onClick={() => onMoveWeeks(1)}>
        ❯
      </button>
      <button className="cal-week-count-btn" title="点击切换周数" onClick={onCycleWeekCount}>
        显示{weekCount}周
      </button>
    </div>
  );
}
